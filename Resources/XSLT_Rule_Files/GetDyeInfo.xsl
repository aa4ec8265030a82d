<?xml version="1.0" encoding="UTF-8"?>
<!--
  The dye of the channel "channelId": the dyeing method name of its
  experiment entry, "" when there is none.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonphase="http://www.vordal.org/zem/model/commonphase"
    exclude-result-prefixes="external commonphase">

  <xsl:output method="xml" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:variable name="channelId" select="string(external:GetAdditionalInformation('channelId'))"/>
    <xsl:variable name="dye"
        select="(//commonphase:channel[@id = $channelId]/*[local-name() = 'productData']//*[name() = 'qdMetainfo:dyeingMethodName' or name() = 'qdCommonphase:dyeingMethodName'])[1]"/>
    <Result>
      <element key="name">
        <value xsi:type="StringValue" value="{string($dye)}"/>
      </element>
    </Result>
  </xsl:template>
</xsl:stylesheet>
