<?xml version="1.0" encoding="UTF-8"?>
<!--
  The object ids of the overlay items of one layer, in document order: the
  top layer exactly when the request parameter "layer" is "TOP", else the
  middle layer, as the setters choose it.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:overlay="http://www.vordal.org/zem/model/overlay"
    exclude-result-prefixes="external overlay">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="top" select="string(external:GetAdditionalInformation('layer')) = 'TOP'"/>
    <Result>
      <element key="objectId">
        <xsl:for-each select="/*/overlay:topLayer[$top] | /*/overlay:middleLayer[not($top)]">
          <value xsi:type="StringValue" value="{string(overlay:objectId[last()])}"/>
        </xsl:for-each>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
