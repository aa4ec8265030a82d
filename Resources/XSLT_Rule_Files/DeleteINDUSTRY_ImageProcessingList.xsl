<?xml version="1.0" encoding="UTF-8"?>
<!--
  Leaves out the image-processing history entries whose id is the value
  given with "id". Any other name, or an id no entry has, changes nothing.
-->
<xsl:stylesheet version="1.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension"
    xmlns:commonimage="http://www.vordal.org/zem/model/commonimage"
    xmlns:trmprocessingHistory="http://www.vordal.org/zem/model/trmprocessingHistory"
    exclude-result-prefixes="external commonimage trmprocessingHistory">

  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Request values are read into tree fragments: a string variable
       holding an answer of the writer can take the number of an earlier
       answer. -->
  <xsl:variable name="name"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyName', '0', '0')"/></xsl:variable>
  <xsl:variable name="count"><xsl:value-of select="external:GetAdditionalInformation_writer('valueSize', '0', '0')"/></xsl:variable>
  <xsl:variable name="value"><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue', '0', '0')"/></xsl:variable>
  <xsl:variable name="edit" select="$name = 'id' and $count &gt;= 1"/>
  <xsl:variable name="gone" select="//commonimage:processing/commonimage:productData/commonimage:trmprocessingHistories/trmprocessingHistory:trmprocessingHistory[$edit][@id = $value]"/>

  <!-- An entry to leave out writes nothing. -->
  <xsl:template match="trmprocessingHistory:trmprocessingHistory">
    <xsl:if test="count(. | $gone) != count($gone)">
      <xsl:call-template name="copy"/>
    </xsl:if>
  </xsl:template>

  <!-- Every other node is copied as it stands. -->
  <xsl:template match="@*|node()" name="copy">
    <xsl:copy>
      <xsl:apply-templates select="@*|node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
